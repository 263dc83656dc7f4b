/*
 * Creates the one shared instance on first use and never deletes it.
 */
#include "basicframework/QVSDBFramework/QVSLiveDAO.h"

QVSLiveDAO& QVSLiveDAO::shareInstance()
{
    static QVSLiveDAO* dao = new QVSLiveDAO;
    return *dao;
}
