#pragma once

#include <QObject>

class QSocketNotifier;

// The system's requests to stop the program (SIGTERM, SIGINT), for as long as this object lives:
// the first one is handed to the event loop of the thread that made the object as stopAsked(),
// so that the program can wind down as on its Stop button; a second one ends the program at once.
// A signal the program was started with ignored (a background job's SIGINT) stays ignored.
// Without such signals on the system, nothing ever arrives.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

Q_SIGNALS:
    void stopAsked();

private:
    void Drain();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
