// What sits over the stage: the tool row along its top edge, and in its top-right corner the
// info box and the manual panel, of which at most one is shown. The rules are
// stage_tools_model.h's; these widgets read the application state, call it, and follow its
// changes and the window's width.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "core/document/settings.h"
#include "desktop/state/app_change.h"
#include "desktop/rules/stage_tools_model.h"

class QAbstractButton;
class QLabel;
class QScrollArea;
class QToolButton;
class QUrl;

namespace dentara::ui {

class AppState;
class ManualBrowser;

// The colours of the stage's furniture in one theme, as a Qt style sheet.
QString furnitureStyle(document::Theme theme);

// The row of tool buttons. Each button is named after its tool ("tool-help", "tool-undo").
class StageTools : public QWidget {
    Q_OBJECT
public:
    StageTools(AppState& state, QWidget* parent = nullptr);
    QToolButton* button(Tool tool) const { return buttons_.at(tool); }
    // Brings every button up to date with the state.
    void refresh();
    // Narrow stages get tighter buttons; fullWidth is the row's width without them (px).
    void setCompact(bool compact);
    bool compact() const { return compact_; }
    int fullWidth() const { return compact_ ? fullWidth_ : sizeHint().width(); }

private:
    void clicked(Tool tool);
    void setTheme(document::Theme theme);
    void restyle();

    AppState& state_;
    std::map<Tool, QToolButton*> buttons_;
    std::optional<document::Theme> theme_;
    bool compact_ = false;
    int fullWidth_ = 0;
};

// The selected object's details and warnings.
class InfoBox : public QFrame {
    Q_OBJECT
public:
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

// The manual beside the gears: a bar with the title and a link that opens the manual in its
// own window, above the page; its top and bottom edges fade while there is more to scroll.
class ManualPanel : public QFrame {
    Q_OBJECT
public:
    // `openUrl` hands web addresses to the desktop's browser.
    ManualPanel(document::Theme theme, std::function<void(const QUrl&)> openUrl,
                QWidget* parent = nullptr);
    void setTheme(document::Theme theme);
    ManualBrowser& browser() const { return *browser_; }
    QLabel& windowLink() const { return *windowLink_; }
    // The fades' heights (px) at the top and bottom edges now.
    std::pair<int, int> fades() const;

signals:
    // "open in new window" was clicked.
    void openInWindow();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Fade;
    void placeFades();

    ManualBrowser* browser_;
    QLabel* windowLink_;
    Fade* topFade_;
    Fade* bottomFade_;
};

// The tool row, the info box and the manual panel over `stage`, placed as the stage resizes;
// the window's width goes to the state, which shows or hides the manual panel by it.
class StageFurniture : public QObject {
    Q_OBJECT
public:
    // `openUrl` hands the manual's web addresses to the desktop's browser (by default through
    // QDesktopServices).
    StageFurniture(AppState& state, QWidget* stage,
                   std::function<void(const QUrl&)> openUrl = {});

    StageTools& tools() const { return *tools_; }
    InfoBox& infoBox() const { return *info_; }
    // The manual panel, or null until it is first shown.
    ManualPanel* manualPanel() const { return manual_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stateChanged(ChangeSet what);
    void applyPanels();
    void place();

    AppState& state_;
    QWidget* stage_;
    QPointer<QWidget> window_;
    StageTools* tools_;
    InfoBox* info_;
    ManualPanel* manual_ = nullptr;
    std::function<void(const QUrl&)> openUrl_;
};

}  // namespace dentara::ui
