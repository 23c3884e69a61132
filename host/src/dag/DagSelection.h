// DAG paths in selection lists: names resolve to paths ("|group1|locator1", "locator1",
// "|group1|locator1.tx", patterns), items of DAG nodes carry the path they were added by,
// and items print as partial or full path names.
#pragma once

namespace kthost {

/// Installs the selection hooks (idempotent).
void installDagSelection();

}  // namespace kthost
