#pragma once
// The post table. Nothing in the app calls it: the post lists are cached as JSON files
// (QVSDiscussService). The post bean's score field has no column here, so its inserts fail.

#include <cstdint>

#include "basicframework/QVSDBFramework/QVSBasicDAO.h"

class QVSDiscussDAO : public QVSBasicDAO {
public:
    static constexpr const char* kTableName = "QVSDiscussBean";
    static constexpr const char* kCreateSQL =
        "CREATE TABLE if not exists QVSDiscussBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,aid integer,comment_num "
        "integer,comment_time integer(64),content varchar,create_time integer(64),ding_num integer,display "
        "integer,hightlight integer,istop integer,personHeadDataBo text,status integer,title varchar,userid "
        "integer,view_num integer,photo text,mark varchar,type integer)";

    static QVSDiscussDAO& shareInstance();

    bool createDiscussTable();
    std::int64_t addDiscussBean(const QVSBean& post);
    // Updates the row of the post's "_ID".
    bool updateDiscussBean(const QVSBean& post);
    // Deletes every row of the post's list type.
    bool deleteDiscussBeans(const QVSBean& post);
    QVSBeanList getDiscussBeans(int type);

private:
    QVSDiscussDAO() = default;
};
