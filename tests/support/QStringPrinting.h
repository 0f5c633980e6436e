#pragma once

#include <QString>
#include <ostream>

// GoogleTest finds this by the argument's namespace and shows a failing QString
// as its text rather than as bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
