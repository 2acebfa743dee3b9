// The magazine in a web page: the browser backend runs it in the page's magazine folder.
#include "app/entry.h"
#include "platform/web/web_run.h"

int main() {
  return pc::web::RunInBrowser(tl2::RunMagazine);
}
