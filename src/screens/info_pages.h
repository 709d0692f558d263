// The sixteen info pages (screen images 3 to 18), paged with Up and Down until Esc.
#pragma once

void InfoPages();
