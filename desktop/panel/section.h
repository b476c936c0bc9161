// One section of the property panel: a column of rows that is built anew only when the panel's
// signature changes and refreshed after every change. Old rows are let go with deleteLater, so
// that a row whose own edit caused the rebuild is still alive when its handler returns.
#pragma once

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/document/ranges.h"
#include "desktop/fields/choice_rows.h"
#include "desktop/fields/quantity_field.h"

namespace dentara::ui {

class AppState;

class PanelSection : public QWidget {
    Q_OBJECT
public:
    explicit PanelSection(AppState& state, QWidget* parent = nullptr);
    // Builds the rows anew for the current document.
    virtual void rebuild() = 0;
    // Refreshes every row (and whatever else the section shows).
    virtual void refresh();

    // Lets go of every row of the last build.
    void clear();
    // The rows of the last build, in order.
    const std::vector<Field*>& fields() const { return fields_; }

protected:
    // The selected object, or null.
    const document::Object* selected() const;

    template <class F>
    F* add(F* field) {
        layout_->addWidget(field);
        showNow(field);
        fields_.push_back(field);
        return field;
    }
    // A row added to a shown section appears at once, not after the next event (the layout
    // would show it later), unless it hid itself (an empty remark).
    static void showNow(QWidget* widget);
    QWidget* addWidget(QWidget* widget);
    QLabel* addHeading(const QString& text);
    // The title of one editor inside a section (a hole, a bolt circle, a hub).
    QLabel* addSubheading(const QString& text);
    QPushButton* addButton(const QString& text, const QString& tooltip,
                           std::function<void()> action);
    QuantityField* addQuantity(QuantitySpec spec);

    // The unit context of the moment, for quantity fields.
    std::function<units::UnitContext()> unitContext() const;
    bool imperial() const;

    AppState& state_;
    QVBoxLayout* layout_;
    std::vector<Field*> fields_;
    std::vector<QWidget*> extras_;  // headings and buttons of the last build
};

// ---- Helpers the sections share --------------------------------------------------------------

// The parts written one after the other. (Building strings by appending keeps clear of a false
// -Wrestrict warning GCC 12 gives for a literal + std::string at -O3.)
std::string joined(std::initializer_list<std::string_view> parts);

// The undo key of a field of an object: "f:" + id + ":" + name.
std::string fieldKey(ObjectId id, std::string_view name);

// The limits of a field of the ranges table (whole numbers too), put into `rules`.
void limitTo(FieldRules& rules, document::Field field);

// The parameters of kind P of object `id`, or null.
template <class P>
const P* paramsIn(const document::Document& doc, ObjectId id) {
    const document::Object* object = document::findObject(doc, id);
    return object ? std::get_if<P>(&object->params) : nullptr;
}
template <class P>
P* paramsIn(document::Document& doc, ObjectId id) {
    document::Object* object = document::findObject(doc, id);
    return object ? std::get_if<P>(&object->params) : nullptr;
}

// The object `id` of the state's document, or null.
const document::Object* objectIn(const AppState& state, ObjectId id);

// Not a number: what a getter gives when its object is gone (the field then shows nothing).
inline constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace dentara::ui
