/*
 * Reads one entry of the days index; after initWithDic both optionals hold a value, 0 for a
 * missing key.
 */
#include "business/diary/QVSSerieDay.h"

#include <nlohmann/json.hpp>

#include "business/user/QVSReplyValue.h"

using nlohmann::json;

QVSSerieDay::QVSSerieDay(const json* dic) { initWithDic(dic); }

void QVSSerieDay::initWithDic(const json* dic)
{
    aid = QVSReplyValue::number(dic, "aid").value_or(0);
    day = QVSReplyValue::number(dic, "day").value_or(0);
}
