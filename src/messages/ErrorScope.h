#pragma once

#include "messages/AppError.h"

#include <QString>

#include <exception>
#include <utility>

// The reporting convention of every procedure that can fail, in one line per procedure:
//
//     ErrorScope err(u"DiskRWBas.WriteFileToDisk");
//     err.step(20);
//     if (!file.open(...)) return err.fail(AppError::PathAccess(file.errorString()));
//
// fail() hands the error with the location and the step reached to HandleError and returns
// false, so a procedure reports and returns its failure value in one statement. guard() runs a
// stretch of work and turns an AppError (or any std::exception) thrown inside into such a report.
class ErrorScope {
public:
    explicit ErrorScope(QString location) : m_location(std::move(location)) {}

    void step(int pos) { m_pos = pos; }
    int pos() const { return m_pos; }
    const QString& location() const { return m_location; }

    bool fail(const AppError& error, const QString& extra = {}) const;

    template <class F> bool guard(F&& work, const QString& extra = {}) const
    {
        try {
            work();
            return true;
        } catch (const AppError& e) {
            return fail(e, extra);
        } catch (const std::exception& e) {
            return fail(AppError(51, QStringLiteral("Internal error: ") + QString::fromLocal8Bit(e.what())), extra);
        }
    }

private:
    QString m_location;
    int m_pos = 0;
};
