/*
 * Wraps one SQLite statement from compilation to finalization. The constructor compiles the text,
 * the bind calls fill placeholders counted from 1 and return the object so they chain, step()
 * moves to a row, and the column readers, counted from 0, fetch from that row. reset() readies the
 * same compiled statement for another round.
 */
#include "tools/sample-server/SampleStatement.h"

#include <stdexcept>

#include <sqlite3.h>

#include "tools/sample-server/SampleDatabase.h"

namespace qvs::sample {

SampleStatement::SampleStatement(SampleDatabase& db, std::string_view sql) : db_(db.handle()) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
}

SampleStatement::~SampleStatement() { sqlite3_finalize(statement_); }

SampleStatement& SampleStatement::bind(int index, long long value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

SampleStatement& SampleStatement::bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
    return *this;
}

SampleStatement& SampleStatement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be gone
    // before step() runs.
    sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

SampleStatement& SampleStatement::bindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

SampleStatement& SampleStatement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
    return *this;
}

bool SampleStatement::step() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
}

void SampleStatement::run() {
    while (step()) {
    }
}

void SampleStatement::reset() {
    // sqlite3_reset keeps the old bindings, so they are cleared separately; a placeholder left
    // unbound afterwards reads as NULL.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

long long SampleStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double SampleStatement::real(int column) const { return sqlite3_column_double(statement_, column); }

std::string SampleStatement::text(int column) const {
    // The length comes from SQLite, so embedded zero bytes survive. NULL and zero-length values
    // both give a null pointer and come back as an empty string; isNull() tells them apart.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
}

bool SampleStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

}  // namespace qvs::sample
