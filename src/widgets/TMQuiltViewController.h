#pragma once

#include "widgets/TMQuiltView.h"

#include "platform/navigation/ViewController.h"

#include <QtCore/QPointer>

// A screen that shows one quilt grid as its view, being the grid's data source and delegate.
// Subclasses answer the data source and delegate operations; the base shows no cells.
class TMQuiltViewController : public ui::ViewController, public TMQuiltViewDataSource, public TMQuiltViewDelegate {
    Q_OBJECT
public:
    TMQuiltViewController();
    ~TMQuiltViewController() override;

    // Loads the view on first use.
    TMQuiltView *quiltView();

    void loadView() override;
    void viewDidLoad() override;

    // TMQuiltViewDataSource
    qint64 quiltViewNumberOfCells(TMQuiltView *quiltView) override;
    TMQuiltViewCell *quiltViewCellAtIndexPath(TMQuiltView *quiltView, const ui::IndexPath &indexPath) override;

private:
    QPointer<TMQuiltView> m_quiltView;
};
