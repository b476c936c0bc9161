// What every row of the property panel offers: a refresh that reads its value again from the
// document. The panel refreshes every row after every change; a row never keeps a record.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

namespace dentara::ui {

// Labels line up in one column this wide (px), so that the fields start at one edge.
inline constexpr int kLabelWidth = 140;

class Field : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Reads the value again. `force` overwrites even the text of a field being typed in.
    virtual void refresh(bool force = false) = 0;
};

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace dentara::ui
