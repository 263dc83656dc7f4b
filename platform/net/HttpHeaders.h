#pragma once
// Header fields of a request or a response, in the order they were added. Names compare
// without regard to case, as HTTP wants; a name may occur more than once ("Set-Cookie").

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvs {

class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Adds a field, keeping any earlier ones of the same name.
    void add(std::string name, std::string value);
    // Replaces every field of that name with this one (added at the end when there was none).
    void set(std::string_view name, std::string value);
    // set() for each field of `other`.
    void merge(const HttpHeaders& other);
    void remove(std::string_view name);

    bool has(std::string_view name) const;
    // The value; repeated fields are joined with ", " the way a combined field reads. Nothing
    // when the name is absent.
    std::optional<std::string> get(std::string_view name) const;
    // get() or the empty text.
    std::string value(std::string_view name) const;
    // Every value of that name, in order.
    std::vector<std::string> values(std::string_view name) const;

    const std::vector<Field>& fields() const { return fields_; }
    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

    static bool namesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field> fields_;
};

}  // namespace qvs
