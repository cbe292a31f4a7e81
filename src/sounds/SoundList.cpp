/*
 * Holds the sound list's rows, with one check mark each and at most one selected row, and signals
 * views when they change. Single-row setters signal only on a real change. Between beginRefill and
 * endRefill nothing is signalled, and endRefill then sends one refreshed signal that covers every
 * change made meanwhile.
 */
#include "SoundList.h"

#include <algorithm>

void SoundList::setChecked(int row, bool checked)
{
    // at() throws std::out_of_range for a row outside the list, so the caller must pass a valid
    // row; unlike setCurrentRow, -1 is not accepted here.
    Item& item = m_items.at(std::size_t(row));
    if (item.checked == checked)
        return;
    item.checked = checked;
    if (!m_refilling)
        emit checkChanged(row);
}

void SoundList::setCurrentRow(int row)
{
    // Any row outside the list becomes -1, meaning no selection; for example, row 5 in a
    // three-item list clears the selection.
    const int current = row >= 0 && row < count() ? row : -1;
    if (current == m_currentRow)
        return;
    m_currentRow = current;
    if (!m_refilling)
        emit currentRowChanged(current);
}

void SoundList::applyCheckMode(CheckMode mode)
{
    // All three modes touch every item, and one refreshed signal replaces a checkChanged for each
    // row.
    for (Item& item : m_items)
        item.checked = mode == CheckMode::CheckAll     ? true
                       : mode == CheckMode::UncheckAll ? false
                                                       : !item.checked;
    if (!m_refilling)
        emit refreshed();
}

void SoundList::beginRefill()
{
    m_refilling = true;
    m_items.clear();
    m_currentRow = -1;
}

void SoundList::append(const QString& name)
{
    m_items.push_back(Item{name});
}

void SoundList::sortItems()
{
    // Names that differ only in letter case are distinct files here; they keep a fixed order.
    std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        const int folded = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        // Case-insensitive order comes first, and only a tie such as "Bell.wav" against "bell.wav"
        // falls back to the case-sensitive comparison, which keeps the comparator a strict weak
        // ordering for std::sort.
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
}

void SoundList::endRefill()
{
    m_refilling = false;
    emit refreshed();
}
