#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading tagskop-dump's output back, for the tests and the dump's fuzzer:
// strict, so that any text the dump does not write is an error.
namespace tagskop::testing {

// A text that is not in the dump's form.
struct MalformedDump : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The length of the well-formed UTF-8 character at text[at], 0 for none.
std::size_t Utf8Length(std::string_view text, std::size_t at);
bool IsWellFormedUtf8(std::string_view text);
// The text with each byte that is not part of a UTF-8 character as U+FFFD,
// as a JSON string carries it.
std::string WithReplacementCharacters(std::string_view text);

// The lines of a text, each ended by a line feed.
std::vector<std::string_view> Lines(std::string_view text);
// A TSV line split at its TABs.
std::vector<std::string_view> SplitAtTabs(std::string_view line);
// The bytes that a TSV cell or fact stands for.
std::string UnescapeTsv(std::string_view cell);

// A reader of the JSON the dump writes, token by token.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    void Expect(std::string_view token);
    bool Next(std::string_view token) const { return text_.substr(at_, token.size()) == token; }
    bool AtEnd() const { return at_ == text_.size(); }
    // A string, decoded to UTF-8.
    std::string String();

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace tagskop::testing
