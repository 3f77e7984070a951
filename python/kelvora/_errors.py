"""The exceptions of kelvora: every failure the simulator reports is a kelvora.Error."""


class Error(Exception):
    """A failure Kelvora reports; str(error) is its message, which names the file it is
    about; ``reason`` is the same without the file's name when it had to be added."""

    def __init__(self, message: str):
        super().__init__(message)
        self.message = message
        self.reason = message


class FileError(Error):
    """A file could not be read, was refused, or could not be written."""


class SetupError(Error):
    """The workpiece or the tool cannot be set up as asked (a size, a diameter, memory)."""


class GcodeError(Error):
    """A standard G-code fault stopped the run.

    ``line`` is the file line of the fault. ``result`` is what came before the fault: the
    CutResult of a cut (what was cut stays cut), the EstimateResult of an estimate, or the
    moves of a trace.
    """

    line: int = 0
    result = None


class ToolWarning(UserWarning):
    """A cut runs with a tool that removes no material (kelvora-cli says so on standard error)."""


class SettingsWarning(UserWarning):
    """The settings a simulation starts from were not taken as they stand: a value brought into
    its range, a stored tool table that does not read (kelvora-cli says so on standard error)."""
