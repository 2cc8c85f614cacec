#pragma once

#include <QString>

// The program's version information, in one place. The comments text of the release is empty.
namespace Version {
inline constexpr int Major = 4;
inline constexpr int Minor = 2;
inline constexpr int Revision = 2;
inline const QString ProductName = QStringLiteral("Pricegleaner");
inline const QString Comments = QString();
// The program file's name without extension, as error reports and the user agent give it.
inline const QString ExecutableName = QStringLiteral("pricegleaner");

// "4.2.2"
QString Number();
// "Pricegleaner 4.2.2 " (product, blank, version, blank, comments)
QString WindowCaption();
// Program file name, major "." minor, a blank and the comments: "pricegleaner4.2 "
QString UserAgent();
}  // namespace Version

// Where the vendor can be reached. The support address lives on a reserved domain until the
// company's own domain is settled.
namespace Vendor {
inline const QString Website = QStringLiteral("https://www.pricegleaner.example/");
inline const QString WebsiteDutchPath = QStringLiteral("nl-2/");
inline const QString SupportMail = QStringLiteral("support@pricegleaner.example");
inline const QString SupportContactFirstName = QStringLiteral("Pieter");
}  // namespace Vendor
