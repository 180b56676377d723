/* The floor of the terminal start: the least a C program on ncursesw does to draw a frame, a
 * title line and 20 rows of names on the whole screen, then end on Enter. The last row it
 * draws is "[ ] Logging", as Hourvane's main screen ends, so terminal_timer times both alike. */
#include <locale.h>
#include <ncursesw/ncurses.h>

int main(void) {
    setlocale(LC_CTYPE, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    box(stdscr, 0, 0);
    mvaddstr(0, 2, " Hourvane 1.43 ");
    for (int row = 1; row <= 20; ++row) {
        mvprintw(row + 1, 4, "Task %-20d second line of task %d", row, row);
    }
    mvaddstr(LINES - 2, 4, "[ ] Logging");
    refresh();
    for (int key = getch(); key != '\n' && key != '\r' && key != KEY_ENTER && key != ERR;
         key = getch()) {
    }
    endwin();
    return 0;
}
