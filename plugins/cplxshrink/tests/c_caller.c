/* A C program using the store through its C interface, as a compiled caller does.
   Checks a few results and messages itself, then prints the 2x2 matrix with
   a(1,1) = 1 and a(2,1) = -1 and its empty second column. */
#include <stdio.h>
#include <string.h>

#include "plugins/cplxshrink/store.h"

static int failures = 0;

static void expect(int ok, const char* what) {
    if (!ok) {
        printf("FAILED: %s (ERR_MESSAGE: %s)\n", what, ERR_MESSAGE);
        ++failures;
    }
}

int main(void) {
    s_matrix m;
    expect(init_s_matrix(&m, 0, 2) == -1, "init with 0 rows fails");
    expect(strcmp(ERR_MESSAGE, "init_s_matrix: number of rows or columns is too small") == 0,
           "its message");
    expect(init_s_matrix(&m, 2, 2) == 0, "init 2x2");
    expect(add_m_entry(&m, 1, 1, 1) == 0 && add_m_entry(&m, 2, 1, -1) == 0, "two entries");
    expect(get_m_entry(&m, 0, 1) == 2147483647, "row 0 is refused");
    expect(strcmp(ERR_MESSAGE, "check_m_indices: wrong matrix indices") == 0, "its message");
    expect(get_m_entry(&m, 2, 1) == -1 && check_m_data(&m) == 0, "the matrix is sound");
    print_s_matrix(&m);
    print_s_vector(&m.cols[1]);
    kill_s_matrix(&m);
    return failures;
}
