# Bash completion for hourvane: its options, and for --switch the names of the tasks, as
# hourvane --list prints them for the folder the command line works in.

_hourvane() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # "=" breaks words, so --status=j arrives as --status, = and j.
    if [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --status ]]; then
        COMPREPLY=($(compgen -W json -- "$cur"))
        return
    fi
    if [[ $cur == = && $prev == --status ]]; then
        COMPREPLY=(json)
        return
    fi
    if [[ $prev == --switch ]]; then
        local folder=() word name quote=
        for word in "${COMP_WORDS[@]}"; do
            [[ $word == --data-folder ]] && folder=(--data-folder)
        done
        # What has been typed of the name, without the quote it opens with or its escapes.
        local typed=$cur
        if [[ $typed == [\"\']* ]]; then
            quote=${typed:0:1}
            typed=${typed:1}
        else
            typed=${typed//\\/}
        fi
        while IFS= read -r name; do
            [[ $name == "$typed"* ]] || continue
            if [[ -n $quote ]]; then
                COMPREPLY+=("$quote$name$quote")
            else
                COMPREPLY+=("$(printf '%q' "$name")")
            fi
        done < <("${COMP_WORDS[0]}" "${folder[@]}" --list 2>/dev/null)
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--status --status=json --list --switch --shut-down --report
            --data-folder --terminal --help --version' -- "$cur"))
    fi
}
complete -F _hourvane hourvane
