#pragma once

#include <QString>

#include <exception>

// A failure as the error log records it: a number and a description. The numbers are the
// classic run-time error numbers that support staff know from older releases' logs.
struct AppError : std::exception {
    int number = 0;
    QString description;

    AppError(int n, QString d) : number(n), description(std::move(d)) {}
    const char* what() const noexcept override { return "AppError"; }

    static AppError InvalidCall(const QString& detail = {})
    {
        return {5, withDetail("Invalid procedure call or argument", detail)};
    }
    static AppError Overflow(const QString& detail = {}) { return {6, withDetail("Overflow", detail)}; }
    static AppError OutOfRange(const QString& detail = {}) { return {9, withDetail("Subscript out of range", detail)}; }
    static AppError TypeMismatch(const QString& detail = {}) { return {13, withDetail("Type mismatch", detail)}; }
    static AppError FileNotFound(const QString& detail = {}) { return {53, withDetail("File not found", detail)}; }
    static AppError DeviceIO(const QString& detail = {}) { return {57, withDetail("Device I/O error", detail)}; }
    static AppError DiskFull(const QString& detail = {}) { return {61, withDetail("Disk full", detail)}; }
    static AppError PermissionDenied(const QString& detail = {})
    {
        return {70, withDetail("Permission denied", detail)};
    }
    static AppError PathAccess(const QString& detail = {})
    {
        return {75, withDetail("Path/File access error", detail)};
    }

private:
    static QString withDetail(const char* text, const QString& detail)
    {
        QString s = QString::fromLatin1(text);
        if (!detail.isEmpty())
            s += QStringLiteral(" (") + detail + u')';
        return s;
    }
};
