/*
 * Keeps a run's selection fixed while the run goes on. RunSelectionView wraps the window's RunView
 * and holds the state it was started with. Each time it lets events run, and so the user may have
 * changed a selector, KeepRunSelection writes the started source, modes, codes, dates and output
 * options back. Progress reaches the window only while m_progressHeld is false.
 */
#include "app/RunSelection.h"

RunSelectionView::RunSelectionView(AppState& state, RunView& window)
    : m_state(state), m_window(window), m_startedWith(state)
{
}

void RunSelectionView::SetProgressRange(int minimum, int maximum)
{
    // While progress is held, range and value calls are dropped rather than kept, so the window
    // keeps its last bar.
    if (!m_progressHeld)
        m_window.SetProgressRange(minimum, maximum);
}

void RunSelectionView::SetProgressValue(int value)
{
    if (!m_progressHeld)
        m_window.SetProgressValue(value);
}

void RunSelectionView::LetEventsRun()
{
    m_window.LetEventsRun();
    // The selection is restored after events have run, so a change made during them is undone
    // before the run reads the state again.
    KeepRunSelection(m_state, m_startedWith);
}

void KeepRunSelection(AppState& state, const AppState& startedWith)
{
    // Only these fields are put back; anything else changed in the meantime stays as it is.
    state.source = startedWith.source;
    state.bVandaag = startedWith.bVandaag;
    state.bHist = startedWith.bHist;
    state.bYesterday = startedWith.bYesterday;
    state.bList = startedWith.bList;
    state.strAlleCodes = startedWith.strAlleCodes;
    state.aCodes = startedWith.aCodes;
    state.sFund = startedWith.sFund;
    state.cboFondsItems = startedWith.cboFondsItems;
    state.cboFondsListIndex = startedWith.cboFondsListIndex;
    state.cboDownloadListText = startedWith.cboDownloadListText;
    state.lStartDate = startedWith.lStartDate;
    state.lEndDate = startedWith.lEndDate;
    state.strOutputFormat = startedWith.strOutputFormat;
    state.strOutputDateFormat = startedWith.strOutputDateFormat;
    state.strDelimiter = startedWith.strDelimiter;
    state.bDecimalDot = startedWith.bDecimalDot;
    state.strShuffeledLineHist = startedWith.strShuffeledLineHist;
    state.bOneFilePerStock = startedWith.bOneFilePerStock;
    state.bAllInOne = startedWith.bAllInOne;
}
