#include "app/display_opening.h"

#include "app/program_name.h"
#include "platform/program_messages.h"

#include <QString>

#include <string>
#include <unistd.h>
#include <vector>

namespace tagskop {
namespace {

// A message as Qt gave it, with the parts of its context that outlive it.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

std::vector<HeldMessage> held;

std::string Reported(const QString& fatalText)
{
    std::string reasons;
    for (const HeldMessage& message : held) {
        if (!reasons.empty())
            reasons += "; ";
        reasons += message.text.trimmed().toStdString();
    }
    if (!reasons.empty())
        return reasons;
    // Only the fatal message: its first sentence, without the advice.
    const qsizetype end = fatalText.indexOf(QStringLiteral(". "));
    return (end < 0 ? fatalText : fatalText.left(end + 1)).trimmed().toStdString();
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held.push_back({type, context.file ? context.file : "", context.line, context.function ? context.function : "",
                        context.category ? context.category : "", text});
        return;
    }
    WriteMessage(kWindowProgram, "cannot open the display: " + Reported(text));
    // Nothing is buffered and nothing else is to be done: the application
    // object is half made.
    _exit(1);
}

} // namespace

DisplayOpening::DisplayOpening() : previous_(qInstallMessageHandler(HoldOrEnd)) {}

DisplayOpening::~DisplayOpening()
{
    qInstallMessageHandler(previous_);
    std::vector<HeldMessage> messages;
    messages.swap(held);
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                         message.category.c_str());
        if (previous_)
            previous_(message.type, context, message.text);
    }
}

} // namespace tagskop
