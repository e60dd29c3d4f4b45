// The application shell: owns the one top-level window, pumps its messages
// and runs the application's body in between.
#ifndef ZARKEL_LIBRARY_GAME_H
#define ZARKEL_LIBRARY_GAME_H

class Game {
public:
    virtual ~Game() {}
    // Makes and shows the window; throws Error on failure.
    virtual void Create() = 0;
    // Destroys the window if it still exists.
    virtual void Destroy() = 0;
    // Run(), then closes the window.
    virtual void Execute() = 0;
    // Handles every pending window message without waiting; true when the
    // queue held the quit message.
    virtual bool ProcessMessages() = 0;
    // The application is the active one.
    virtual bool IsActive() = 0;
    // The user asked to close the window (it stays open until destroyed).
    virtual bool IsCloseRequested() = 0;
    // The application's whole body, main loop included.
    virtual void Run() = 0;
};

#endif
