"""What the end-to-end scripts share: checks that are all reported, then one
exit status."""
import sys


class Checks:
    def __init__(self):
        self.failures = []

    def check(self, cond, what):
        if not cond:
            self.failures.append(what)
            print("FAIL:", what)

    def finish(self):
        print("ok" if not self.failures else f"{len(self.failures)} check(s) failed")
        sys.exit(1 if self.failures else 0)
