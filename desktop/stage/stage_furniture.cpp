#include "desktop/stage/stage_furniture.h"

#include <QDesktopServices>
#include <QEvent>
#include <algorithm>

#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

// The tool row sits this far from the stage's top and right edges (px).
constexpr int kToolsTop = 14;
constexpr int kEdge = 16;
// The corner panels: their top (px from the stage's top), the manual panel's width (at most the
// stage's width less two edges) and its gap to the stage's bottom.
constexpr int kCornerTop = 55;
constexpr int kManualWidth = 420;
constexpr int kManualBottomGap = 48;

}  // namespace

StageFurniture::StageFurniture(AppState& state, QWidget* stage,
                               std::function<void(const QUrl&)> openUrl)
    : QObject(stage), state_(state), stage_(stage), openUrl_(std::move(openUrl)) {
    if (!openUrl_) openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    tools_ = new StageTools(state, stage);
    info_ = new InfoBox(state, stage);
    stage->installEventFilter(this);
    window_ = stage->window();
    if (window_ != stage) window_->installEventFilter(this);
    connect(&state, &AppState::changed, this, &StageFurniture::stateChanged);
    state_.setWindowWidth(window_->width());
    applyPanels();
    place();
}

void StageFurniture::stateChanged(ChangeSet what) {
    // Frames, pans and glides change nothing shown here.
    if (!(what & ~ChangeSet(Change::Motion | Change::View))) return;
    tools_->refresh();
    if (what & Change::Panels) applyPanels();
    if (state_.infoOpen() &&
        (what & (Change::Document | Change::Settings | Change::Selection | Change::Panels)))
        info_->refill();
    if (manual_ && (what & Change::Settings)) manual_->setTheme(state_.settings().theme);
    place();
}

// The remembered flags and the window's width decide what shows. Hidden, the manual panel
// keeps its page and its place on it.
void StageFurniture::applyPanels() {
    if (state_.infoOpen()) info_->refill();
    info_->setVisible(state_.infoOpen());
    if (state_.helpOpen() && !manual_) {
        manual_ = new ManualPanel(state_.settings().theme, openUrl_, stage_);
        connect(manual_, &ManualPanel::openInWindow, this, [this] {
            state_.openHelpWindow();
            state_.switchHelp(false);
        });
    }
    if (manual_) manual_->setVisible(state_.helpOpen());
    place();
}

void StageFurniture::place() {
    const int width = stage_->width();
    const int height = stage_->height();
    // The row tightens its buttons when it would not fit the stage at full size.
    tools_->setCompact(tools_->fullWidth() > width - 2 * kEdge);
    const QSize row = tools_->sizeHint();
    tools_->setGeometry(std::max(kEdge, width - kEdge - row.width()), kToolsTop, row.width(),
                        row.height());
    tools_->raise();
    const int cornerHeight = std::max(0, height - kCornerTop - kManualBottomGap);
    // Shown or not by the flags, whether or not the window shows yet: a stage that is laid out
    // before its children are shown must still place them.
    if (!info_->isHidden()) {
        const int wanted = info_->wantedHeight();
        info_->setGeometry(width - kEdge - InfoBox::kWidth, kCornerTop, InfoBox::kWidth,
                           std::min(wanted, cornerHeight));
        info_->raise();
    }
    if (manual_ && !manual_->isHidden()) {
        const int panelWidth = std::max(0, std::min(kManualWidth, width - 2 * kEdge));
        manual_->setGeometry(width - kEdge - panelWidth, kCornerTop, panelWidth, cornerHeight);
        manual_->raise();
    }
}

bool StageFurniture::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == window_)
            state_.setWindowWidth(window_->width());
        else if (watched == stage_)
            place();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace dentara::ui
