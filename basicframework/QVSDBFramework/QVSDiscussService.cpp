/*
 * Joins two separate stores of posts: the table calls go on to QVSDiscussDAO, the file calls to
 * one shared QVSJsonListCache. Nothing is copied between them, so a list saved in a file does not
 * show up in getDiscussBeans().
 */
#include "basicframework/QVSDBFramework/QVSDiscussService.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSDiscussDAO.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"

QVSDiscussService& QVSDiscussService::shareInstance()
{
    static QVSDiscussService* service = new QVSDiscussService;
    return *service;
}

const QVSJsonListCache& QVSDiscussService::listCache()
{
    static const QVSJsonListCache cache("discuss", {{0, "discussall.json"},
                                                    {1, "discussnew.json"},
                                                    {2, "discussgood.json"},
                                                    {3, "discussmine.json"}});
    return cache;
}

bool QVSDiscussService::createDiscussTable() { return QVSDiscussDAO::shareInstance().createDiscussTable(); }

std::int64_t QVSDiscussService::addDiscussBean(const QVSBean& post)
{
    return QVSDiscussDAO::shareInstance().addDiscussBean(post);
}

// Removes every row sharing the post's type, not just the post passed in.
bool QVSDiscussService::deleteDiscussBean(const QVSBean& post)
{
    return QVSDiscussDAO::shareInstance().deleteDiscussBeans(post);
}

QVSBeanList QVSDiscussService::getDiscussBeans(int type) { return QVSDiscussDAO::shareInstance().getDiscussBeans(type); }

// Writes on the calling thread, after waiting for queued saves of the same file; a type outside 0
// to 3 has no file and answers false.
bool QVSDiscussService::saveDiscussInFile(const std::string& text, int type) { return listCache().save(text, type); }

nlohmann::json QVSDiscussService::getDiscussBeansInFile(int type) { return listCache().read(type); }
