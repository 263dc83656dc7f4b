#pragma once
// Catalogue documents as last parsed from their files, kept while a file holds the same bytes:
// the catalogues' reading thread parses them at launch and whenever a
// newer copy is stored, so that the screens that read a catalogue (the item picker, the diary
// tab's filter, the profile sheets) find it parsed. A file that changed, or that no read has
// reached yet, is parsed by whoever asks. A file is read no larger than its reply could have
// come, and parsed as its reply was (QVSServerEnvelope::parseBoundingLists: its lists bounded,
// the whole within the reply's budget), so it never costs more than the reply did. A document
// replaced by a newer copy is freed off the main thread.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

class QVSKeptCatalogue {
public:
    // `replyPath`: the API path of the reply the files keep.
    explicit QVSKeptCatalogue(std::string replyPath);

    // The document of the file as parsed; discarded (is_discarded()) when the file cannot be
    // read or does not parse.
    std::shared_ptr<const nlohmann::json> document(const std::string& file) const;
    // Runs `read` on the catalogues' reading thread, where what it asks of document() is parsed
    // (and where a newer copy is written before it is parsed), in the order asked.
    static void readLater(std::function<void()> read);
    // Waits until every read asked for so far has run: for a reader that must see them.
    static void waitForReads();

private:
    std::string replyPath_;
};
