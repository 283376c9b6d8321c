#pragma once

#include "app/WorkflowPage.h"

// A workflow page whose controls are still to come: it shows its title and what it will hold.
class CTitledPage : public CWorkflowPage {
    Q_OBJECT
public:
    CTitledPage(CDocumentHost& host, const QString& title, const QString& purpose, QWidget* parent = nullptr);
};
