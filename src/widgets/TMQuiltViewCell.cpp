/*
 * Builds a cell that keeps its reuse identifier and starts unselected.
 */
#include "widgets/TMQuiltViewCell.h"

TMQuiltViewCell::TMQuiltViewCell(const QString &reuseIdentifier) : m_reuseIdentifier(reuseIdentifier)
{
}

TMQuiltViewCell::~TMQuiltViewCell() = default;
