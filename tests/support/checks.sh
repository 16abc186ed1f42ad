# For the tests that are scripts. Sourcing it changes to the project's folder and makes the folder $work.
cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit
work=$(mktemp -d)
passed=0 failed=0

# check WHAT COMMAND...
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FAILED: $what"
        failed=$((failed + 1))
    fi
}

# eventually COMMAND...: tries it for half a minute.
eventually() {
    local limit=$((SECONDS + 30))
    until "$@"; do
        ((SECONDS < limit)) || return 1
        sleep 0.1
    done
}

finish() {
    rm -rf "$work"
    echo "$passed passed, $failed failed"
    exit $((failed != 0))
}
