// The desktop application: everything happens in app::run.
#include "app/run.h"

int main() {
  return app::run();
}
