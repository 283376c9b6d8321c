/*
 * Tab widget whose pages_ vector runs parallel to the tabs, so page and tab indices match.
 * currentChanged drives OnCurrentChanged, which refreshes the icons and, on a real change, applies
 * and deactivates the page left, then activates the new one. activeIndex_ holds the page in the
 * active state and is -1 until ActivateCurrent runs.
 */
#include "app/WorkflowTabs.h"

#include "app/TabIcons.h"
#include "app/WorkflowPage.h"

CWorkflowTabs::CWorkflowTabs(QWidget* parent) : QTabWidget(parent) {
    setAccessibleName("Workflow");
    setDocumentMode(false);
    connect(this, &QTabWidget::currentChanged, this, &CWorkflowTabs::OnCurrentChanged);
}

void CWorkflowTabs::AddPage(CWorkflowPage* page) {
    // Adding the first tab changes the current index; the page is activated when the window is up.
    const QSignalBlocker blocker(this);
    pages_.push_back(page);
    addTab(page, page->Title());
    setIconSize(QSize(CTabIcons::kSize, CTabIcons::kSize));
    UpdateIcons();
}

void CWorkflowTabs::UpdateIcons() {
    for (int index = 0; index < count(); ++index) {
        setTabIcon(index, CTabIcons::Icon(index, index == currentIndex()));
    }
}

CWorkflowPage* CWorkflowTabs::Page(int index) const {
    // Any index out of range, including -1 for no tab, yields null.
    return index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

CWorkflowPage* CWorkflowTabs::CurrentPage() const {
    return Page(currentIndex());
}

void CWorkflowTabs::Select(int index) {
    if (Page(index) != nullptr) {
        setCurrentIndex(index);
    }
}

void CWorkflowTabs::NotifyAll(PageNotice notice) {
    for (CWorkflowPage* page : pages_) {
        page->OnNotify(notice);
    }
}

void CWorkflowTabs::ActivateCurrent() {
    if (activeIndex_ < 0) {
        // Runs only if no page was activated yet, which covers the first tab whose change signal
        // was blocked in AddPage.
        OnCurrentChanged(currentIndex());
    }
}

void CWorkflowTabs::OnCurrentChanged(int index) {
    UpdateIcons();
    // Also true when the signal repeats the active index, where only the icons change.
    if (index == activeIndex_) {
        return;
    }
    if (CWorkflowPage* left = Page(activeIndex_)) {
        // Apply runs before OnDeactivate because some pages, such as the workspace page, write
        // their fields only while active.
        left->Apply();
        left->OnDeactivate();
    }
    activeIndex_ = index;
    if (CWorkflowPage* shown = Page(index)) {
        shown->OnActivate();
    }
}
