/*
 * Gives the otherwise purely virtual interface its one out-of-line destructor.
 */
#include "features/workspace/application/workspace_host.h"

WorkspaceHost::~WorkspaceHost() = default;
