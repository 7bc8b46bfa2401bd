/*
 * Gives a screen a quilt grid as its view and makes the screen that grid's delegate and data
 * source. The grid is reloaded once the view has loaded. The base reports zero cells, so the grid
 * stays empty until a subclass answers. Its cell method reuses a pooled default cell before it
 * creates a new one.
 */
#include "widgets/TMQuiltViewController.h"

#include "widgets/TMQuiltViewCell.h"

TMQuiltViewController::TMQuiltViewController() = default;

// The grid holds this screen weakly as its data source and delegate: both are forgotten before
// the grid (the screen's view) goes.
TMQuiltViewController::~TMQuiltViewController() = default;

TMQuiltView *TMQuiltViewController::quiltView()
{
    // view() loads the view on first use, which runs loadView() and fills m_quiltView.
    view();
    return m_quiltView.data();
}

void TMQuiltViewController::loadView()
{
    auto *grid = new TMQuiltView(QRectF());
    grid->setDelegate(this);
    grid->setDataSource(this);
    grid->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // Held as a guarded pointer, so it reads null once the grid is gone.
    m_quiltView = grid;
    setView(grid);
}

void TMQuiltViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // loadView() has already run, so m_quiltView is set here.
    m_quiltView->reloadData();
}

qint64 TMQuiltViewController::quiltViewNumberOfCells(TMQuiltView *quiltView)
{
    Q_UNUSED(quiltView);
    return 0;
}

TMQuiltViewCell *TMQuiltViewController::quiltViewCellAtIndexPath(TMQuiltView *quiltView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    // Every cell of the base screen shares the default identifier, so any pooled cell fits any
    // row.
    const QString identifier = TMQuiltView::kTMQuiltViewDefaultReusableIdentifier;
    TMQuiltViewCell *cell = quiltView->dequeueReusableCellWithReuseIdentifier(identifier);
    // A fresh cell only when the pool is empty; the grid owns whichever cell is returned.
    if (!cell)
        cell = new TMQuiltViewCell(identifier);
    return cell;
}
