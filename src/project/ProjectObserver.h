#pragma once

#include "base/ProjectChange.h"

// Told of every change a project stores, after it is stored. Observers are not owned by the
// project and must remove themselves before they go.
class CProjectObserver {
public:
    virtual ~CProjectObserver() = default;
    virtual void ProjectChanged(ProjectChange change) = 0;
};
