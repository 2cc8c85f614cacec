#include "gui/DateSelectorBinding.h"

#include <QComboBox>
#include <QSignalBlocker>

DateSelectorBinding::DateSelectorBinding(DateSelectors& model, std::array<QComboBox*, 6> boxes, QObject* parent)
    : QObject(parent), m_model(model), m_boxes(boxes)
{
    for (int i = 0; i < 6; ++i) {
        const auto which = static_cast<DateSelectors::Which>(i);
        connect(m_boxes[i], &QComboBox::activated, this, [this, which](int index) { m_model.Choose(which, index); });
    }
    m_model.changed = [this] { Show(); };
}

void DateSelectorBinding::Show()
{
    for (int i = 0; i < 6; ++i) {
        const Selector& s = m_model[static_cast<DateSelectors::Which>(i)];
        QComboBox* box = m_boxes[i];
        const QSignalBlocker quiet(box);
        QStringList shown;
        for (int k = 0; k < box->count(); ++k)
            shown.append(box->itemText(k));
        if (shown != s.items) {
            box->clear();
            box->addItems(s.items);
        }
        box->setCurrentIndex(s.index);
        if (!s.toolTip.isEmpty())  // until a date is checked, the language's tool tip stays
            box->setToolTip(s.toolTip);
    }
}
