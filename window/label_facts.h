#pragma once

#include "intake/file_facts_display.h"

class QLabel;

namespace tagskop {

// The file facts of the intake, shown in the window's labels.
class LabelFacts final : public FileFactsDisplay {
public:
    LabelFacts(QLabel& folder, QLabel& name, QLabel& flags, QLabel& date, QLabel& size);

    void ShowFolder(std::string_view text) override;
    void ShowName(std::string_view text) override;
    void ShowFlags(std::string_view text) override;
    void ShowDate(std::string_view text) override;
    void ShowSize(std::string_view text) override;

private:
    QLabel& folder_;
    QLabel& name_;
    QLabel& flags_;
    QLabel& date_;
    QLabel& size_;
};

} // namespace tagskop
