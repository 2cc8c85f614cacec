#pragma once

#include <QLatin1String>

// A new control with the name the rest of the program (and its tests) address it by.
template <class W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
