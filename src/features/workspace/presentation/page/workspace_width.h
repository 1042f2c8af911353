#pragma once

// How the page lays itself out at a window width: the side bar is docked
// from 1000 on (else it is a drawer); below 720 the top bar is compact and
// below 520 also narrow.
struct WorkspaceWidth
{
    bool wide = false;
    bool compact = false;
    bool narrow = false;

    static WorkspaceWidth of(int width)
    {
        return WorkspaceWidth{width >= 1000, width < 720, width < 520};
    }

    friend bool operator==(const WorkspaceWidth &, const WorkspaceWidth &) = default;
};
