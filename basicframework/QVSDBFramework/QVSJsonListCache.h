#pragma once
// A folder of list-cache files under the documents folder, one JSON file per list type: the
// diary list ("live") and the post lists ("discuss"). Writes go through a temporary file and a
// rename; the folder and the file carry the do-not-back-up mark. A missing, truncated or
// corrupt file reads as nothing.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class QVSJsonListCache {
public:
    // `replyPath`: the API path of the replies the files keep, whose lists are read back with the
    // same bounds (QVSServerEnvelope::parseBoundingLists); empty for the ordinary replies.
    QVSJsonListCache(std::string folderName, std::map<int, std::string> files, std::string replyPath = {});

    // Writes the text as the file of the type; false for a type without a file or when the
    // folder cannot be made or the file written.
    bool save(const std::string& text, int type) const;
    // Writes the document as the file of the type off the main thread, turned into text there:
    // a large reply kept for the next launch never holds up the screen. Saves are written one
    // at a time in the order they were asked for, so the last one asked stays; a read or a save
    // of the same file waits for those still under way.
    void saveLater(std::shared_ptr<const nlohmann::json> document, int type) const;
    // Waits until every save asked for so far is written: for a reader that must see them.
    static void waitForSaves();
    // The file's JSON document (a dictionary or a list); null when there is none.
    nlohmann::json read(int type) const;
    // read() off the main thread: the list caches' reading thread reads and parses the file (a
    // hostile list of megabytes takes most of a second) and `done` gets the document on the main
    // loop, reads in the order they were asked for. The document is let go off the main thread
    // after `done` returns. The folder is the one of the sandbox when asked.
    using ReadBlock = std::function<void(const nlohmann::json& document)>;
    void readLater(int type, ReadBlock done) const;
    // Main thread: answers every read asked so far, in order, and runs the main loop's posted
    // work: for a reader that must have the answers now. The reads the reading thread has not
    // parsed yet are parsed here: no reading thread is waited for, however late or held (a save
    // of the same file still under way is).
    static void finishReads();
    // Tests: reads asked while the returned hold lives wait until it is let go (or finishReads()
    // answers them), so that what a test lets in meanwhile (the server's page) comes before them.
    [[nodiscard]] static std::shared_ptr<void> holdReads();

    // The documents folder + the folder name, created and marked; nothing when it cannot be.
    std::optional<std::string> folder() const;
    const std::string& folderName() const { return folderName_; }

private:
    // The file of the type inside the (made and marked) folder; nothing for a type without a
    // file or a folder that cannot be made.
    std::optional<std::string> fileFor(int type) const;

    std::string folderName_;
    std::map<int, std::string> files_;
    std::string replyPath_;
};
