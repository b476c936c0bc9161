// A main window for the keyboard tests: a stage that takes the focus, a text field and a
// drop-down list under it, the overlay host, and the key handler recording the commands it runs.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "desktop/shell/key_handler.h"
#include "desktop/shell/overlays.h"
#include "desktop/state/app_state.h"
#include "persist/store.h"

namespace dentara::ui::testing_support {

struct KeyWindow : ::testing::Test {
    QTemporaryDir folder;
    persist::KeyValueStore store{folder.path().toStdString()};
    AppState state{store};
    QWidget window;
    QWidget* stage = new QWidget;
    QLineEdit* field = new QLineEdit;
    QComboBox* list = new QComboBox;
    OverlayHost* overlays = new OverlayHost(&window);
    std::vector<std::string> run;

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        stage->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(stage);
        layout->addWidget(field);
        list->addItems({"a", "b"});
        layout->addWidget(list);
        new KeyHandler(
            &window, state, [this](std::string_view id) { run.emplace_back(id); },
            [this] { return overlays->anyOpen(); }, [] { return false; });
        window.resize(800, 600);
        window.show();
    }
};

}  // namespace dentara::ui::testing_support
