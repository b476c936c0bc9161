// Helpers of the Qt tests: dialogs that answer from a script and never open, a viewport that
// records what the state asks of it, and a temporary data folder.
#pragma once

#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/shell/dialog_provider.h"
#include "desktop/state/app_viewport.h"

namespace dentara::testing_support {

// Answers each dialog with the next scripted answer (cancel when none is left) and records it.
struct StubDialogs : shell::DialogProvider {
    struct Question {
        QString message, detail, yes, no, cancel;
    };
    struct SaveRequest {
        QString proposedName;
        std::optional<shell::FileFilter> filter;
    };
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<shell::Answer> askAnswers;
    std::vector<Question> questions;
    std::vector<SaveRequest> saveRequests;
    int opened = 0;
    std::function<void()> whileAsking;  // runs while a question is open (once)

    std::optional<QString> openFile(const shell::FileFilter&) override {
        ++opened;
        return next(openAnswers);
    }
    std::optional<QString> saveFile(const QString& proposedName,
                                    const std::optional<shell::FileFilter>& filter) override {
        saveRequests.push_back({proposedName, filter});
        return next(saveAnswers);
    }
    shell::Answer ask(const QString& message, const QString& detail, const QString& yes,
                      const QString& no, const QString& cancel) override {
        questions.push_back({message, detail, yes, no, cancel});
        if (auto during = std::exchange(whileAsking, {})) during();
        if (askAnswers.empty()) return shell::Answer::Cancel;
        const shell::Answer answer = askAnswers.front();
        askAnswers.pop_front();
        return answer;
    }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
        std::optional<QString> answer;
        if (answers.empty()) return answer;
        answer.swap(answers.front());
        answers.pop_front();
        return answer;
    }
};

// Records the zooms and shown views; reports `visible` and runs `moving` more steps.
struct StubViewport : ui::Viewport2d {
    std::vector<std::pair<ui::ZoomTarget, bool>> zooms;
    std::vector<std::optional<document::View2d>> shown;
    std::optional<document::View2d> visible = document::View2d{{1.23456789, -2}, 0.123456789};
    int steps = 0;
    int moving = 0;

    void zoom(ui::ZoomTarget target, bool animate) override { zooms.emplace_back(target, animate); }
    void showView(const std::optional<document::View2d>& saved) override { shown.push_back(saved); }
    std::optional<document::View2d> visibleView() const override { return visible; }
    bool step(double) override {
        ++steps;
        return moving-- > 0;
    }
};

}  // namespace dentara::testing_support
