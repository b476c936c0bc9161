// The whole program driven as a new user would, with scripted dialogs, for the user-session
// test. `dentara_user_session first FIXTURE OUT` opens FIXTURE from the command line, selects
// the second gear with a click, types its tooth count into the panel, undoes and redoes with
// the keys, saves with Ctrl+S, exports, edits once more and closes without saving;
// `dentara_user_session second OUT` starts with no argument. Each run writes what it saw to OUT
// as JSON and ends with the program's exit code. The home folder (and so the session) comes
// from the environment.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "desktop/fields/quantity_field.h"
#include "desktop/panel/property_panel.h"
#include "desktop/shell/application.h"
#include "desktop/shell/identity.h"
#include "desktop/shell/menu_bar.h"
#include "desktop/stage/stage_view.h"
#include "persist/fingerprint.h"
#include "support/qt_support.h"

using namespace dentara;

namespace {

int teethOf(const document::Document& doc, int id) {
    const auto* object = document::findObject(doc, ObjectId{id});
    return object ? std::get<document::GearParams>(object->params).N : 0;
}

void setTeeth(ui::AppState& state, int id, int teeth) {
    state.edit("f:" + std::to_string(id) + ":N", [&](document::Document& doc) {
        std::get<document::GearParams>(doc.objects.at(ObjectId{id}).params).N = teeth;
    });
}

// What a run saw, for the test to check.
QJsonObject observe(shell::Application& program) {
    auto& state = program.state();
    state.captureView();
    QJsonObject seen;
    seen["title"] = program.window().windowTitle();
    seen["canUndo"] = program.window().menus().action("undo")->isEnabled();
    seen["fingerprint"] = QString::number(persist::changeFingerprint(state.document()));
    seen["teeth2"] = teethOf(state.document(), 2);
    if (const auto& view = state.document().view) {
        seen["viewX"] = view->v2.c.x;
        seen["viewY"] = view->v2.c.y;
        seen["viewK"] = view->v2.k;
    }
    return seen;
}

void firstRun(shell::Application& program, testing_support::StubDialogs& dialogs, QJsonObject& seen,
              const QString& out) {
    auto& state = program.state();
    auto& window = program.window();
    QApplication::setActiveWindow(&window);
    seen["active"] = QTest::qWaitForWindowActive(&window);
    seen["start"] = observe(program);

    // A click on the body of the second gear, halfway out from its centre.
    const auto& gear2 = state.kinematics().states.at(ObjectId{2});
    const QPointF at = window.stage()->widgetPoint({gear2.x + 12, gear2.y});
    QTest::mouseClick(window.stage(), Qt::LeftButton, {}, at.toPoint());
    seen["selectedAfterClick"] =
        state.document().selectedId ? state.document().selectedId->value : 0;

    // The tooth count typed into the panel; Escape leaves the field, so that Ctrl+Z undoes the
    // design rather than the typing.
    if (ui::QuantityField* teeth = window.panel().quantity("Number of teeth (N):")) {
        teeth->input()->setFocus();
        teeth->input()->selectAll();
        QTest::keyClicks(teeth->input(), "30");
        QTest::keyClick(teeth->input(), Qt::Key_Return);
        QTest::keyClick(teeth->input(), Qt::Key_Escape);
    }
    seen["teethAfterEdit"] = teethOf(state.document(), 2);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    seen["teethAfterUndo"] = teethOf(state.document(), 2);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    seen["teethAfterRedo"] = teethOf(state.document(), 2);
    QTest::qWait(400);  // the title follows an edit after 250 ms
    seen["titleBeforeSave"] = window.windowTitle();
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    seen["titleAfterSave"] = window.windowTitle();
    seen["saveDialogs"] = static_cast<int>(dialogs.saveRequests.size());

    const char* exports[][2] = {{"export_svg_selected", "gear.svg"},
                                {"export_stl_selected", "gear.stl"}};
    for (const auto& [id, file] : exports) {
        QAction* action = window.menus().action(id);
        dialogs.saveAnswers.push_back(out + "." + file);
        if (action->isEnabled()) action->trigger();
    }

    // Tab on the stage: 3-D. Offscreen there is no OpenGL, so the notice takes the stage's
    // place, an edit still goes through, and Escape brings the 2-D stage back.
    seen["view3dEnabled"] = window.menus().action("view_3d")->isEnabled();
    window.stage()->setFocus();
    QTest::keyClick(window.stage(), Qt::Key_Tab);
    seen["modeAfterTab"] = state.viewMode() == document::ViewMode::ThreeD ? "3d" : "2d";
    const QWidget* notice = window.findChild<QWidget*>("view3dNotice");
    seen["noticeShown"] = notice && notice->isVisible();
    setTeeth(state, 2, 31);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                    Qt::Key_Escape);
    seen["stageBack"] = window.stage()->isVisible();
    QTest::qWait(400);
    seen["end"] = observe(program);
    dialogs.askAnswers = {shell::Answer::No};
    window.close();  // asks, answered "no": the session is written and the program quits
    seen["questions"] = static_cast<int>(dialogs.questions.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(shell::kApplicationId);
    const QStringList args = QCoreApplication::arguments();
    const bool first = args.value(1) == "first";
    const QString out = first ? args.value(3) : args.value(2);
    if ((first && args.size() != 4) || (!first && args.size() != 3)) return 2;

    testing_support::StubDialogs dialogs;
    shell::Application program(dialogs,
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    program.start(first ? shell::openRequest({args.value(2)}) : std::nullopt);

    QJsonObject seen;
    QTimer::singleShot(0, &program, [&] {
        if (first) {
            firstRun(program, dialogs, seen, out);
        } else {
            QTest::qWait(100);
            seen["start"] = observe(program);
            QCoreApplication::exit(0);
        }
    });
    const int code = app.exec();
    QFile report(out);
    if (!report.open(QIODevice::WriteOnly)) return 3;
    report.write(QJsonDocument(seen).toJson());
    return code;
}
