#pragma once

#include <QTabWidget>
#include <vector>

#include "app/DocumentHost.h"

class CWorkflowPage;

// The five workflow pages in their tabs. Leaving a page commits its fields first; the page left
// is deactivated and the page shown is activated.
class CWorkflowTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit CWorkflowTabs(QWidget* parent = nullptr);

    void AddPage(CWorkflowPage* page);
    CWorkflowPage* Page(int index) const;
    CWorkflowPage* CurrentPage() const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Shows the page of that index; an index out of range is ignored.
    void Select(int index);
    // Tells every page, in tab order.
    void NotifyAll(PageNotice notice);
    // The first page becomes active once the window is up.
    void ActivateCurrent();

private:
    void OnCurrentChanged(int index);
    // The current tab's picture in color, the others' in grey.
    void UpdateIcons();

    std::vector<CWorkflowPage*> pages_;
    int activeIndex_ = -1;
};
