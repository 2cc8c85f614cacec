#pragma once

#include "app/DateSelectors.h"

#include <QObject>

#include <array>

class QComboBox;

// Shows the date-selector model in the six drop-down lists and hands the user's choices to it.
class DateSelectorBinding : public QObject {
    Q_OBJECT
public:
    DateSelectorBinding(DateSelectors& model, std::array<QComboBox*, 6> boxes, QObject* parent);

    // Shows what the model holds now.
    void Show();

private:
    DateSelectors& m_model;
    std::array<QComboBox*, 6> m_boxes;
};
