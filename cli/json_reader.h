#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tagskop {

// Reads one JSON text in order, value by value, building nothing but the
// strings and numbers asked for: what reading our own reports back needs.
// Any fault (bad syntax, nesting deeper than kMaxDepth, a number beyond 64
// bits where one is read) leaves the reader failed, and every later call
// returns false.
class JsonReader {
public:
    static constexpr std::size_t kMaxDepth = 64;

    explicit JsonReader(std::string_view text) : text_(text) {}

    bool Failed() const { return failed_; }
    // Whether the next value is null (taken if so), a string, an object.
    bool TakeNull();
    bool AtString();
    bool AtObject();

    // '{' of an object; then NextMember gives each key before its value,
    // and false after the closing '}'.
    bool BeginObject();
    bool NextMember(std::string& key);
    // '[' of an array; then NextElement is true before each element and
    // false after the closing ']'.
    bool BeginArray();
    bool NextElement();

    bool ReadString(std::string& text);
    bool ReadUnsigned(std::uint64_t& number);
    // Passes over one value of any kind.
    bool Skip();
    // Only blanks are left.
    bool AtEnd();

private:
    void Blanks();
    bool Take(char c);
    bool Fail();
    bool ReadHex4(std::uint32_t& code);
    bool SkipScalar();

    std::string_view text_;
    std::size_t at_ = 0;
    bool failed_ = false;
    bool first_ = false; // the next member or element is the first of its object or array
};

} // namespace tagskop
