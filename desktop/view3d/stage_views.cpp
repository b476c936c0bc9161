// The 2-D stage, the 3-D view and the notice in one place.
#include "desktop/view3d/stage_views.h"

#include <QLabel>

#include "desktop/stage/stage_theme.h"
#include "desktop/state/app_state.h"
#include "desktop/view3d/view_3d.h"

namespace dentara::views {

// The notice is made in every case, not only without OpenGL 3.3: follow() falls back to it
// whenever 3-D mode cannot show the view, which includes a View3d that failed later and sent
// `failed`.
StageViews::StageViews(StageView* stage, ui::AppState& state, QWidget* parent)
    : QStackedWidget(parent), state_(state), stage_(stage) {
    addWidget(stage_);
    stage_->setProperty(ui::kStageProperty, true);
    auto* label = new QLabel(this);
    label->setObjectName("view3dNotice");
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setText(QString("<p style='font-size:15pt; font-weight:600'>%1</p><p>%2</p><p>%3</p>")
                       .arg(kNoOpenGlTitle, kNoOpenGlText, kNoOpenGlNote));
    label->setFocusPolicy(Qt::ClickFocus);  // the keys work over the notice too
    label->setProperty(ui::kStageProperty, true);
    notice_ = label;
    addWidget(notice_);
    if (openGl33Available()) {
        view3d_ = new View3d(this);
        view3d_->setObjectName("view3d");
        view3d_->setProperty(ui::kStageProperty, true);
        addWidget(view3d_);
        view3d_->setState(&state);
        connect(view3d_, &View3d::failed, this, &StageViews::follow);
    } else {
        // The state still takes 3-D: it shows this notice.
        qWarning("3-D view: no OpenGL 3.3 context; the 3-D mode shows a notice");
        // none_ reports available() as false, so the state knows no working viewport is present,
        // and follow() then picks the notice.
        state.attachView3d(&none_);
    }
    connect(&state, &ui::AppState::changed, this, [this](ui::ChangeSet what) {
        if (what & (ui::Change::ViewMode | ui::Change::Settings | ui::Change::Document)) follow();
    });
    follow();
}

StageViews::~StageViews() {
    // Only none_ needs detaching here, since it is a member that dies with this widget; a real
    // View3d detaches itself in its own destructor.
    if (!view3d_) state_.attachView3d(nullptr);
}

void StageViews::follow() {
    QWidget* shown = stage_;
    if (state_.viewMode() == document::ViewMode::ThreeD) {
        if (view3d_ && view3d_->available()) {
            shown = view3d_;
        } else {
            // The notice is restyled each time it is chosen, so a theme change made while it is
            // hidden shows when it comes back.
            const StageColours c = stageColours(state_.settings().theme);
            notice_->setStyleSheet(QString("QLabel { background: %1; color: %2; padding: 32px; }")
                                       .arg(c.background.name(), c.readout.name()));
            shown = notice_;
        }
    }
    // Returning early when nothing changes keeps focus where it is; otherwise every settings or
    // document change would run the focus hand-over below.
    if (shown == currentWidget()) return;
    // The keyboard goes along with the view it was in.
    const bool focused = currentWidget() && currentWidget()->hasFocus();
    setCurrentWidget(shown);
    if (focused) shown->setFocus();
}

}  // namespace dentara::views
