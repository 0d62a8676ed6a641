#include "content/pictures/paint/canvas.h"
namespace paint {
void paintActivities(Outputs&) {}
}
