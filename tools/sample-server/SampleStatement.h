#pragma once
// One prepared statement with "?" placeholders. Every value from a request goes through bind();
// no SQL text is ever built from input.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qvs::sample {

class SampleDatabase;

class SampleStatement {
public:
    SampleStatement(SampleDatabase& db, std::string_view sql);
    ~SampleStatement();
    SampleStatement(const SampleStatement&) = delete;
    SampleStatement& operator=(const SampleStatement&) = delete;

    SampleStatement& bind(int index, long long value);
    SampleStatement& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    SampleStatement& bind(int index, long value) { return bind(index, static_cast<long long>(value)); }
    SampleStatement& bind(int index, double value);
    SampleStatement& bind(int index, std::string_view value);
    SampleStatement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    SampleStatement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    SampleStatement& bindBlob(int index, std::string_view bytes);
    SampleStatement& bindNull(int index);

    // Binds the values to ?1, ?2, ... in order.
    template <class... Values>
    SampleStatement& with(const Values&... values) {
        int index = 0;
        (bind(++index, values), ...);
        return *this;
    }

    // Steps once: true while a row is there. Throws on an error.
    bool step();
    // Steps to the end (writes).
    void run();
    void reset();

    long long integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace qvs::sample
