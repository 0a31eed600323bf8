/*
 * Routes the intake's file facts to five labels, decoding folder and name as file-system bytes and
 * the other facts as UTF-8, and refitting each label to its new text. The labels are held by
 * reference, so they must outlive this object.
 */
#include "window/label_facts.h"

#include "window/fitted_label.h"
#include "window/qt_text.h"

#include <QByteArray>
#include <QFile>
#include <QLabel>

namespace tagskop {
namespace {

// The folder and the name are the path's own bytes.
QString PathText(std::string_view bytes)
{
    // decodeName uses the system's file-name encoding, so a name that is not UTF-8 still shows as
    // the system shows it.
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace

LabelFacts::LabelFacts(QLabel& folder, QLabel& name, QLabel& flags, QLabel& date, QLabel& size)
    : folder_(folder), name_(name), flags_(flags), date_(date), size_(size)
{
}

void LabelFacts::ShowFolder(std::string_view text)
{
    SetFittedText(folder_, PathText(text));
}

void LabelFacts::ShowName(std::string_view text)
{
    SetFittedText(name_, PathText(text));
}

void LabelFacts::ShowFlags(std::string_view text)
{
    SetFittedText(flags_, Utf8Text(text));
}

void LabelFacts::ShowDate(std::string_view text)
{
    SetFittedText(date_, Utf8Text(text));
}

void LabelFacts::ShowSize(std::string_view text)
{
    SetFittedText(size_, Utf8Text(text));
}

} // namespace tagskop
