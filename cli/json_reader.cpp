#include "cli/json_reader.h"

#include <charconv>
#include <vector>

namespace tagskop {
namespace {

void AppendUtf8(std::string& text, std::uint32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

void JsonReader::Blanks()
{
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
        ++at_;
}

bool JsonReader::Fail()
{
    failed_ = true;
    return false;
}

bool JsonReader::Take(char c)
{
    Blanks();
    if (failed_ || at_ >= text_.size() || text_[at_] != c)
        return false;
    ++at_;
    return true;
}

bool JsonReader::TakeNull()
{
    Blanks();
    if (failed_ || text_.substr(at_, 4) != "null")
        return false;
    at_ += 4;
    return true;
}

bool JsonReader::AtString()
{
    Blanks();
    return !failed_ && at_ < text_.size() && text_[at_] == '"';
}

bool JsonReader::AtObject()
{
    Blanks();
    return !failed_ && at_ < text_.size() && text_[at_] == '{';
}

bool JsonReader::BeginObject()
{
    if (!Take('{'))
        return Fail();
    first_ = true;
    return true;
}

bool JsonReader::NextMember(std::string& key)
{
    if (failed_)
        return false;
    if (Take('}')) {
        first_ = false; // the enclosing object or array has its value
        return false;
    }
    if (!first_ && !Take(','))
        return Fail();
    first_ = false;
    if (!ReadString(key) || !Take(':'))
        return Fail();
    return true;
}

bool JsonReader::BeginArray()
{
    if (!Take('['))
        return Fail();
    first_ = true;
    return true;
}

bool JsonReader::NextElement()
{
    if (failed_)
        return false;
    if (Take(']')) {
        first_ = false;
        return false;
    }
    if (!first_ && !Take(','))
        return Fail();
    first_ = false;
    return true;
}

bool JsonReader::ReadHex4(std::uint32_t& code)
{
    if (text_.size() - at_ < 4)
        return Fail();
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
    if (error != std::errc() || end != text_.data() + at_ + 4)
        return Fail();
    at_ += 4;
    return true;
}

bool JsonReader::ReadString(std::string& text)
{
    text.clear();
    if (!Take('"'))
        return Fail();
    while (at_ < text_.size()) {
        const char c = text_[at_++];
        if (c == '"')
            return true;
        if (static_cast<unsigned char>(c) < 0x20)
            return Fail();
        if (c != '\\') {
            text += c;
            continue;
        }
        if (at_ >= text_.size())
            return Fail();
        const char escaped = text_[at_++];
        switch (escaped) {
        case '"':
        case '\\':
        case '/':
            text += escaped;
            break;
        case 'b':
            text += '\b';
            break;
        case 'f':
            text += '\f';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'u': {
            std::uint32_t code = 0;
            if (!ReadHex4(code))
                return false;
            if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                at_ += 2;
                std::uint32_t low = 0;
                if (!ReadHex4(low))
                    return false;
                if (low < 0xDC00 || low >= 0xE000)
                    return Fail();
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(text, code);
            break;
        }
        default:
            return Fail();
        }
    }
    return Fail();
}

bool JsonReader::ReadUnsigned(std::uint64_t& number)
{
    Blanks();
    if (failed_)
        return false;
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), number);
    if (error != std::errc())
        return Fail();
    at_ = static_cast<std::size_t>(end - text_.data());
    return true;
}

bool JsonReader::SkipScalar()
{
    Blanks();
    if (at_ >= text_.size())
        return Fail();
    if (text_[at_] == '"') {
        std::string ignored;
        return ReadString(ignored);
    }
    for (const std::string_view word : {"null", "true", "false"}) {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
    }
    const std::size_t start = at_;
    while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
        ++at_;
    return at_ > start || Fail();
}

bool JsonReader::Skip()
{
    // The open objects and arrays on the way, kept in a list of our own so
    // that no nesting reaches the stack: true for an array.
    std::vector<bool> open;
    do {
        if (failed_)
            return false;
        if (!open.empty()) {
            std::string key;
            const bool more = open.back() ? NextElement() : NextMember(key);
            if (!more) {
                if (failed_)
                    return false;
                open.pop_back();
                continue;
            }
        }
        Blanks();
        if (at_ < text_.size() && (text_[at_] == '{' || text_[at_] == '[')) {
            if (open.size() == kMaxDepth)
                return Fail();
            const bool array = text_[at_] == '[';
            if (!(array ? BeginArray() : BeginObject()))
                return false;
            open.push_back(array);
        } else if (!SkipScalar()) {
            return false;
        }
    } while (!open.empty());
    return true;
}

bool JsonReader::AtEnd()
{
    Blanks();
    return !failed_ && at_ == text_.size();
}

} // namespace tagskop
