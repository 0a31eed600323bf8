#include "platform/command_arguments.h"

namespace tagskop {
namespace {

bool DashesFit(OptionRow::Dashes dashes, bool twoDashes)
{
    switch (dashes) {
    case OptionRow::Dashes::One:
        return !twoDashes;
    case OptionRow::Dashes::Two:
        return twoDashes;
    case OptionRow::Dashes::OneOrTwo:
        break;
    }
    return true;
}

// The option that the word names, its value joined by "=" where it takes one.
const OptionRow* FindOption(std::span<const OptionRow> options, std::string_view word, const char** joined)
{
    const bool twoDashes = word.starts_with("--");
    const std::string_view name = word.substr(twoDashes ? 2 : 1);
    const std::size_t equals = name.find('=');
    for (const OptionRow& option : options) {
        if (!DashesFit(option.dashes, twoDashes))
            continue;
        if (option.name == name) {
            *joined = nullptr;
            return &option;
        }
        if (option.value == OptionRow::Value::NextOrJoined && equals != std::string_view::npos
            && name.substr(0, equals) == option.name) {
            *joined = name.data() + equals + 1;
            return &option;
        }
    }
    return nullptr;
}

} // namespace

ReadArguments ReadCommandArguments(std::span<const OptionRow> options, int argc, char* const argv[])
{
    ReadArguments read;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            read.files.push_back(argv[i]);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "-h" || word == "--help" || word == "--version") {
            read.answer = word == "--version" ? ReadArguments::Answer::Version : ReadArguments::Answer::Help;
            return read;
        }
        const char* joined = nullptr;
        const OptionRow* option = FindOption(options, word, &joined);
        if (option == nullptr) {
            read.error = "unrecognized option '" + std::string(word) + "'";
            return read;
        }
        GivenOption given{option, i, 1, joined};
        if (option->value != OptionRow::Value::None && joined == nullptr) {
            if (i + 1 >= argc) {
                read.error = "option '" + std::string(word) + "' requires an argument";
                return read;
            }
            given.wordCount = 2;
            given.value = argv[++i];
        }
        read.options.push_back(given);
    }
    return read;
}

} // namespace tagskop
