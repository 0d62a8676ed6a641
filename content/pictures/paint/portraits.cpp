#include "content/pictures/paint/canvas.h"
namespace paint {
void paintPortraits(Outputs&) {}
}
