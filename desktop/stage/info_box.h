// The info box in the stage's top-right corner: the selected object's details and warnings, as
// infoBoxContent gives them, in the theme's colours.
#pragma once

#include <QFrame>
#include <QString>
#include <optional>

#include "core/document/settings.h"
#include "desktop/rules/stage_tools_model.h"

class QLabel;
class QScrollArea;

namespace dentara::ui {

class AppState;

class InfoBox : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 290;  // px

    explicit InfoBox(AppState& state, QWidget* parent = nullptr);
    // Fills the box anew from the state.
    void refill();
    // The box's text as shown (rich text).
    QString text() const;
    const InfoBoxContent& content() const { return content_; }
    // The height (px) that shows the whole text.
    int wantedHeight() const;

private:
    AppState& state_;
    QScrollArea* scroll_;
    QLabel* label_;
    InfoBoxContent content_;
    std::optional<document::Theme> theme_;
};

}  // namespace dentara::ui
