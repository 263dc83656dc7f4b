#include "tools/sample-server/HomeRoutes.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleCall.h"
#include "tools/sample-server/SampleContext.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SamplePaging.h"
#include "tools/sample-server/SamplePictures.h"
#include "tools/sample-server/SampleRefusal.h"
#include "tools/sample-server/SampleRouter.h"
#include "tools/sample-server/SampleShapes.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

constexpr const char* kReferenceSign = "20150601-table-0001";

std::string meta(SampleDatabase& db, const char* key) {
    SampleStatement query(db, "SELECT value FROM meta WHERE key = ?1");
    query.with(key);
    return query.step() ? query.text(0) : std::string();
}

// A card of the feed or banner at `position`.
json card(SampleCall& call, const char* table, long long position) {
    const std::string sql = std::string("SELECT type, targetId, url, title, link FROM ") + table + " WHERE position = ?1";
    SampleStatement query(call.context.db, sql);
    query.with(position);
    if (!query.step()) return json::object();
    auto s = call.shapes();
    const long long type = query.integer(0), target = query.integer(1);
    json card = {{"type", type}, {"url", s.pictureUrl(query.text(2))}, {"title", query.text(3)}};
    switch (type) {
        case 1:
            card["id"] = target;
            card["article"] = s.post(target);
            break;
        case 2: {
            json pair = s.card(target);
            card["id"] = target;
            card["article"] = pair["article"];
            card["group"] = pair["group"];
            break;
        }
        case 3: card["link"] = call.context.baseURL + query.text(4); break;
        case 4: {
            json head = s.seriesHead(target);
            card["id"] = target;
            card["group"] = head["group"];
            card["user"] = head["user"];
            break;
        }
        default: break;
    }
    return card;
}

// A catalogue check: the whole catalogue when the client's sign is not the current one.
void catalogue(SampleCall& call, httplib::Response& response, const std::string& sign, const json& obj,
               bool emptyObjWhenCurrent) {
    const std::string sent = call.request.has_param("sign") ? call.request.get_param_value("sign") : "";
    json reply = {{"code", 0}, {"message", ""}, {"sign", sign}};
    if (sent != sign)
        reply["obj"] = obj;
    else if (emptyObjWhenCurrent)
        reply["obj"] = json::array();
    response.set_content(reply.dump(), kSampleJsonType);
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width\"><title>" +
           escapeHtml(title) + "</title></head><body><h1>" + escapeHtml(title) + "</h1>" + body + "</body></html>";
}

std::string articleHtml(const json& article) {
    std::string html = "<p>" + escapeHtml(article.value("content", "")) + "</p>";
    for (const auto& photo : article.value("photoes", json::array()))
        html += "<img src=\"" + escapeHtml(photo.value("url", "")) + "\" style=\"max-width:100%\">";
    return html;
}

}  // namespace

void HomeRoutes::install(SampleRouter& router) {
    router.get("/api/index/ad", [](SampleCall& call) {
        json list = json::array();
        SampleStatement query(call.context.db, "SELECT position FROM banner ORDER BY position");
        std::vector<long long> positions;
        while (query.step()) positions.push_back(query.integer(0));
        for (long long position : positions) list.push_back(card(call, "banner", position));
        return json{{"listData", std::move(list)}, {"hasNext", false}};
    });
    router.get(R"(/api/index/([^/]+))", [](SampleCall& call) {
        SampleStatement query(call.context.db, "SELECT position FROM feed ORDER BY position LIMIT ?1 OFFSET ?2");
        return SamplePaging::page(query, 1, call.pathPage(1),
                                  [&](long long position) { return card(call, "feed", position); });
    });

    router.raw("GET", "/api/item/all", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        json items = json::array();
        // The catalogue tree as the package holds it: categories, items, sub-items.
        std::function<json(long long)> children = [&](long long parent) {
            json nodes = json::array();
            SampleStatement query(call.context.db, "SELECT itemId, itemName FROM items WHERE parentId = ?1 ORDER BY itemId");
            query.with(parent);
            std::vector<std::pair<long long, std::string>> rows;
            while (query.step()) rows.emplace_back(query.integer(0), query.text(1));
            for (auto& [id, name] : rows) {
                if (id == parent) continue;
                nodes.push_back({{"itemId", id}, {"itemName", name}, {"subList", children(id)}});
            }
            return nodes;
        };
        catalogue(call, response, meta(call.context.db, "itemSign"), children(0), true);
    });
    router.raw("GET", "/api/hospital/type/all", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        json titles = json::parse(meta(call.context.db, "titles"), nullptr, false);
        catalogue(call, response, meta(call.context.db, "titleSign"), titles.is_discarded() ? json::object() : titles,
                  false);
    });
    router.raw("GET", "/api/hospital/all", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        json list = json::array();
        SampleStatement query(call.context.db,
                              "SELECT hospitalId, hospitalName, approve FROM QVSHospitalBean ORDER BY hospitalId");
        while (query.step())
            list.push_back({{"hospitalId", query.integer(0)}, {"hospitalName", query.text(1)}, {"approve", query.integer(2)}});
        catalogue(call, response, kReferenceSign, list, true);
    });
    router.raw("GET", "/api/doctor/all", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        json groups = json::array();
        SampleStatement query(call.context.db,
                              "SELECT hospitalId, doctorId, doctorName, approve FROM QVSDoctorBean ORDER BY hospitalId, "
                              "doctorId");
        while (query.step()) {
            const long long hospital = query.integer(0);
            if (groups.empty() || groups.back()["hospitalId"] != hospital)
                groups.push_back({{"hospitalId", hospital}, {"doctors", json::array()}});
            groups.back()["doctors"].push_back(
                {{"doctorId", query.integer(1)}, {"doctorName", query.text(2)}, {"approve", query.integer(3)}});
        }
        catalogue(call, response, kReferenceSign, groups, true);
    });

    router.raw("POST", "/api/imgupload", [](SampleCall& call, httplib::Response& response) {
        const long long userid = call.user();
        if (!call.request.is_multipart_form_data() || !call.request.has_file("picture"))
            throw SampleRefusal::badRequest("请选择图片");
        if (call.request.has_file("type")) {
            const std::string type = call.request.get_file_value("type").content;
            if (type != "0" && type != "2") throw SampleRefusal::badRequest();
        }
        const auto& file = call.request.get_file_value("picture");
        if (file.content.size() > call.context.options.maxUploadBytes)
            throw SampleRefusal(kBadRequest, "图片太大了", 413);
        auto upload = call.context.pictures.store(file.content, userid);
        if (!upload) throw SampleRefusal::badRequest("只能上传JPEG或PNG图片");
        json picture = {{"url", call.context.baseURL + "/pic/" + upload->name},
                        {"w", upload->width},
                        {"h", upload->height},
                        {"status", 0},
                        {"desc", ""}};
        response.set_content(envelopeText(0, picture, ""), kSampleJsonType);
    });

    router.raw("GET", R"(/pic/([^/]+))", [](SampleCall& call, httplib::Response& response) {
        auto picture = call.context.pictures.picture(call.request.matches[1].str());
        if (!picture) {
            response.status = 404;
            response.set_content("Not Found", "text/plain");
            return;
        }
        response.set_header("Cache-Control", "max-age=86400");
        response.set_content(picture->bytes, picture->mime);
    });

    router.raw("GET", "/m/agreement", [](SampleCall&, httplib::Response& response) {
        response.set_content(page("趣美圈用户协议",
                                  "<p>欢迎使用趣美圈。请真实记录、友善交流，不发布虚假医疗信息，不泄露他人隐私。</p>"
                                  "<p>本示例服务器仅用于开发和测试。</p>"),
                             "text/html; charset=utf-8");
    });
    router.raw("GET", R"(/m/beautify/([^/]+))", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        const long long aid = call.pathId(1);
        auto s = call.shapes();
        if (!s.recordVisible(aid, std::nullopt)) throw SampleRefusal::notFound();
        json record = s.record(aid);
        response.set_content(page(record.value("title", ""), articleHtml(record)), "text/html; charset=utf-8");
    });
    router.raw("GET", R"(/m/article/([^/]+))", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        json post = call.shapes().post(call.pathId(1));
        if (post.empty()) throw SampleRefusal::notFound();
        response.set_content(page(post.value("title", ""), articleHtml(post)), "text/html; charset=utf-8");
    });
    router.raw("GET", R"(/m/series/([^/]+))", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        const long long gid = call.pathId(1);
        auto s = call.shapes();
        json head = s.seriesHead(gid);
        if (head["group"].empty()) throw SampleRefusal::notFound();
        std::string body;
        SampleStatement query(call.context.db,
                              "SELECT aid FROM articles WHERE gid = ?1 AND kind = 2 AND deleted = 0 AND isPrivate = 0 "
                              "ORDER BY day");
        query.with(gid);
        while (query.step()) {
            json record = s.record(query.integer(0));
            body += "<h2>" + escapeHtml(record.value("title", "")) + "</h2>" + articleHtml(record);
        }
        response.set_content(page(head["group"]["topItem"].value("itemName", "") + "日记", body),
                             "text/html; charset=utf-8");
    });
}

}  // namespace qvs::sample
