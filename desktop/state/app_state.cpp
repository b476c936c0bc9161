// The edit and refresh cycles, start-up, the frame loop and the autosave of the application
// state. The order of the refresh (geometry, solve, drive angles, lost motion, loads) is the
// solver's refreshTrain; here the views and listeners follow it.
#include "desktop/state/app_state.h"

#include <algorithm>
#include <utility>

#include "core/document/view_record.h"

namespace dentara::ui {

namespace {

bool isViewSetting(std::string_view key) {
    return std::ranges::find(document::kViewSettingKeys, key) != document::kViewSettingKeys.end();
}

}  // namespace

AppState::AppState(persist::KeyValueStore& store, persist::MonotonicClock historyClock,
                   QObject* parent)
    : QObject(parent),
      store_(store),
      doc_(document::defaultDocument()),
      history_(std::move(historyClock)),
      autosave_(store) {
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameIntervalMs);
    connect(&frameTimer_, &QTimer::timeout, this, &AppState::frame);
    autosaveTimer_.setSingleShot(true);
    autosaveTimer_.setInterval(static_cast<int>(persist::kAutosaveDelayMs));
    connect(&autosaveTimer_, &QTimer::timeout, this, &AppState::writeAutosave);
    elapsed_.start();
    panels_ = rememberedPanels(store_.get(persist::kInfoKey), store_.get(persist::kHelpKey));
    train_ = solver::refreshTrain(doc_, cache_, std::move(train_));
}

units::UnitContext AppState::unitContext() const {
    const bool imperial = doc_.settings.unitSystem == document::UnitSystem::Imperial;
    return {.unitSystem = imperial ? units::UnitSystem::Imperial : units::UnitSystem::Metric,
            .pxPerMm = doc_.settings.scale};
}

bool AppState::hasSelection() const {
    if (doc_.selectedId) return true;
    const document::UnknownMember* picked = document::findUnknown(doc_.extra, "selected3d");
    return picked && picked->json != "null";
}

// ---- The edit cycle ------------------------------------------------------------------------

Outcome AppState::edit(std::string_view key,
                       const std::function<void(document::Document&)>& change) {
    document::Document next = doc_;
    change(next);
    if (next == doc_) return {};
    history_.record(doc_, key);
    doc_ = std::move(next);
    refresh(Change::Document);
    return {};
}

void AppState::editSettings(std::string_view key,
                            const std::function<void(document::Settings&)>& change) {
    if (!isViewSetting(key)) {
        edit(std::string("settings:").append(key),
             [&](document::Document& doc) { change(doc.settings); });
        return;
    }
    document::Settings next = doc_.settings;
    change(next);
    if (next == doc_.settings) return;
    doc_.settings = std::move(next);
    refresh(Change::Settings);
}

void AppState::install(document::Document doc) {
    doc_ = std::move(doc);
    train_ = solver::replacedTrain(doc_, cache_, train_.clock);
}

void AppState::replaceDocument(document::Document doc, ReplaceOptions options) {
    if (options.resetHistory)
        history_.reset();
    else
        history_.record(doc_);
    install(std::move(doc));
    ChangeSet what = Change::Document;
    const bool threeD = options.fit && doc_.view && doc_.view->mode == document::ViewMode::ThreeD &&
                        view3dAvailable_;
    if (options.fit &&
        viewMode_ != (threeD ? document::ViewMode::ThreeD : document::ViewMode::TwoD)) {
        viewMode_ = threeD ? document::ViewMode::ThreeD : document::ViewMode::TwoD;
        what |= Change::ViewMode;
    }
    // The views take the new document first, so that a fit measures it.
    refresh(what);
    if (options.fit && viewport_)
        viewport_->showView(doc_.view ? std::optional(doc_.view->v2) : std::nullopt);
    // Entering 3-D asked for a fit; a saved camera takes its place.
    if (threeD && view3d_ && doc_.view->v3)
        view3d_->setCamera(*doc_.view->v3,
                           doc_.settings.projection != document::Projection::Perspective);
}

void AppState::newDocument() {
    replaceDocument(document::copyViewSettings(document::defaultDocument(), doc_),
                    {.resetHistory = true, .fit = true});
}

bool AppState::undo() {
    auto doc = history_.undo(doc_);
    if (!doc) return false;
    doc_ = std::move(*doc);
    refresh(Change::Document);
    return true;
}

bool AppState::redo() {
    auto doc = history_.redo(doc_);
    if (!doc) return false;
    doc_ = std::move(*doc);
    refresh(Change::Document);
    return true;
}

void AppState::select(std::optional<ObjectId> id) {
    if (id && !document::findObject(doc_, *id)) id.reset();
    if (doc_.selectedId == id) return;
    doc_.selectedId = id;
    scheduleAutosave();
    emit changed(Change::Selection);
}

std::optional<ObjectId> AppState::addChild(document::Kind kind) {
    std::optional<ObjectId> added;
    edit({}, [&](document::Document& doc) {
        added = document::addChildObject(doc, doc.selectedId.value_or(doc.rootId), kind);
    });
    return added;
}

void AppState::removeSelected() {
    if (!doc_.selectedId || *doc_.selectedId == doc_.rootId) return;
    const ObjectId id = *doc_.selectedId;
    edit({}, [&](document::Document& doc) { document::removeSubtree(doc, id); });
}

void AppState::clearAll() {
    edit({}, [](document::Document& doc) { document::clearDocument(doc); });
}

Outcome AppState::changeType(document::Kind kind) {
    if (!doc_.selectedId) return {};
    const document::Object* object = document::findObject(doc_, *doc_.selectedId);
    if (!object || document::kindOf(*object) == kind) return {};
    const ObjectId id = *doc_.selectedId;
    if (Outcome check = document::checkTypeChange(doc_, id, kind); !check.ok) return check;
    Outcome result;
    edit({}, [&](document::Document& doc) {
        result = document::changeObjectType(doc, id, kind, memory_);
    });
    return result;
}

// The refresh after every change. The train was recomputed for a document change by the
// solver (geometry, solve, drive angles, lost motion, loads); a setting can switch lost motion,
// so it recomputes the train too. The views and the panel follow through `changed`.
void AppState::refresh(ChangeSet what) {
    if (what & (Change::Document | Change::Settings))
        train_ = solver::refreshTrain(doc_, cache_, std::move(train_));
    scheduleAutosave();
    wake();
    emit changed(what);
}

// ---- Motion --------------------------------------------------------------------------------

void AppState::startStop() {
    train_ = solver::startStopTrain(doc_, std::move(train_));
    wake();
    emit changed(Change::Motion);
}

void AppState::freeze() {
    train_ = solver::freezeTrain(std::move(train_));
    emit changed(Change::Motion);
}

void AppState::resetAnimation() {
    train_ = solver::resetTrain(doc_, std::move(train_));
    emit changed(Change::Motion);
}

bool AppState::startTurn(solver::DriveHand part, Point pointer) {
    auto turned = solver::startHandTurn(doc_, train_, part, pointer);
    if (!turned) return false;
    train_ = std::move(*turned);
    wake();
    emit changed(Change::Motion);
    return true;
}

void AppState::moveTurn(Point pointer) {
    train_ = solver::moveHandTurn(std::move(train_), pointer, nowSeconds());
    wake();
}

void AppState::endTurn() {
    train_ = solver::endHandTurn(doc_, std::move(train_), nowSeconds());
    wake();
    emit changed(Change::Motion);
}

double AppState::nowSeconds() const {
    return static_cast<double>(elapsed_.nsecsElapsed()) * 1e-9;
}

void AppState::wake() {
    if (frameTimer_.isActive()) return;
    // The first frame after a pause counts no time, so that nothing jumps by the pause.
    train_.clock.lastFrame.reset();
    frameTimer_.start();
}

// One display frame: the train moves on, the views run their transitions, listeners draw.
// With the train at rest and the views still, the timer stops: a stopped train costs nothing.
void AppState::frame() {
    const double now = nowSeconds();
    const bool moving = !solver::isAtRest(train_);
    if (moving) train_ = solver::frameTrain(doc_, std::move(train_), now);
    const bool viewMoving = viewport_ && viewport_->step(now * 1000);
    if (moving) emit changed(Change::Motion);
    if (!moving && !viewMoving) frameTimer_.stop();
}

// ---- Views ---------------------------------------------------------------------------------

void AppState::attachViewport(Viewport2d* viewport) {
    viewport_ = viewport;
}

void AppState::attachView3d(Viewport3d* view) {
    view3d_ = view;
    view3dAvailable_ = view && view->available();
}

void AppState::setViewMode(document::ViewMode mode) {
    if (mode == document::ViewMode::ThreeD && !view3dAvailable_ && !view3d_)
        mode = document::ViewMode::TwoD;
    if (mode == viewMode_) return;
    viewMode_ = mode;
    scheduleAutosave();
    emit changed(Change::ViewMode);
}

void AppState::zoom(ZoomTarget target, bool animate) {
    if (viewMode_ == document::ViewMode::ThreeD) {  // every zoom frames the 3-D view
        if (view3d_) view3d_->fit(animate);
        return;
    }
    if (!viewport_) return;
    viewport_->zoom(target, animate);
    if (animate) wake();
}

void AppState::captureView() {
    if (!ready_ || !viewport_) return;
    const auto visible = viewport_->visibleView();
    if (!visible) return;
    std::optional<document::View3d> camera;
    if (doc_.view) camera = doc_.view->v3;  // kept until a 3-D view reports its own
    if (view3d_ && view3d_->available()) camera = view3d_->camera();
    doc_.view = document::capturedView(viewMode_, visible->c, visible->k, camera);
}

void AppState::viewportMoved() {
    emit changed(Change::View);
}

// ---- The info box and the manual panel -----------------------------------------------------

void AppState::switchInfo(std::optional<bool> state) {
    setPanels(switchedInfo(panels_, state));
}

void AppState::switchHelp(std::optional<bool> state) {
    const HelpSwitch next = switchedHelp(panels_, state, windowWidth_);
    if (next.ownWindow) {
        openHelpWindow();
        return;
    }
    setPanels(next.panels);
}

// The changed flags are remembered (a store that cannot be written leaves them in memory).
void AppState::setPanels(CornerPanels panels) {
    if (panels == panels_) return;
    if (panels.info != panels_.info) store_.set(persist::kInfoKey, panels.info ? "1" : "0");
    if (panels.helpWanted != panels_.helpWanted)
        store_.set(persist::kHelpKey, panels.helpWanted ? "1" : "0");
    panels_ = panels;
    emit changed(Change::Panels);
}

void AppState::setWindowWidth(int width) {
    if (width == windowWidth_) return;
    const bool shown = helpOpen();
    windowWidth_ = width;
    if (helpOpen() != shown) emit changed(Change::Panels);
}

// ---- Start-up, autosave --------------------------------------------------------------------

void AppState::start() {
    replaceDocument(persist::startingDocument(store_), {.resetHistory = true, .fit = true});
}

void AppState::markReady() {
    if (ready_) return;
    ready_ = true;
    emit changed(Change::Ready);
}

void AppState::scheduleAutosave() {
    autosave_.changed(static_cast<std::int64_t>(nowSeconds() * 1000));
    autosaveTimer_.start();
}

void AppState::writeAutosave() {
    captureView();
    autosave_.flush(doc_);  // a store that cannot be written leaves the program working
}

void AppState::flushAutosave() {
    if (!autosave_.deadline()) return;
    autosaveTimer_.stop();
    writeAutosave();
}

}  // namespace dentara::ui
